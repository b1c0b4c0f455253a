#pragma once

struct PixelSize {
    int width;
    int height;
};

// Fits an image into a panel keeping its proportions, scaling up as well as
// down; integer arithmetic, every division truncates. A zero-size panel or
// image gives a zero size: there is then no thumbnail.
PixelSize FitThumbnail(PixelSize image, PixelSize panel);
