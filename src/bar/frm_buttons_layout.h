#pragma once
// The bar window's layout (frmButtons' procedures in frm_buttons_layout.cpp): building the bar
// image, the window's place, width, region and opacity, copying the image into the window,
// scrolling a row wider than the screen, and the cached bar image written beside the settings
// file.

// The window rectangle as the layout last read it from the window.
struct BarWindowRect {
    int top = -23;
    int left = 0;
    int width = 0;
    int height = 22;
};
