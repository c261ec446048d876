#pragma once

class Program;

// The ordered shutdown when the bar is closed; runs once.
void RunShutdown(Program& program);
