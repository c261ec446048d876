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

struct BarMetrics;
// The window's image: the highest bar and the line below it, whose last rows are all the reduced
// window shows. Also how far below the screen's top edge lie the windows the bar uncovers.
int WindowImageHeightOf(const BarMetrics& metrics);
