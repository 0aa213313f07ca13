// A YUV 4:2:0 picture held by a test, handed to renderers as the decoder library's DecodedFrame.
#pragma once

#include "sdr_decoder.h"

#include <QByteArray>

struct YuvPicture {
    int width = 0;
    int height = 0;
    QByteArray planes[3];
    int lineSizes[3] = {0, 0, 0};

    // A uniform picture; each row padded by pad bytes of 0xff that must never be shown.
    YuvPicture(int w, int h, uchar y, uchar u, uchar v, int pad = 0) : width(w), height(h)
    {
        const uchar values[3] = {y, u, v};
        for (int i = 0; i < 3; ++i) {
            const int pw = i == 0 ? w : (w + 1) / 2;
            const int ph = i == 0 ? h : (h + 1) / 2;
            lineSizes[i] = pw + pad;
            planes[i] = QByteArray(lineSizes[i] * ph, char(0xff));
            for (int row = 0; row < ph; ++row)
                planes[i].replace(row * lineSizes[i], pw, QByteArray(pw, char(values[i])));
        }
    }

    // Sets the luma of the rectangle [x0, x1) x [y0, y1).
    void fillLuma(int x0, int y0, int x1, int y1, uchar y)
    {
        for (int row = y0; row < y1; ++row)
            for (int x = x0; x < x1; ++x)
                planes[0][row * lineSizes[0] + x] = char(y);
    }

    DecodedFrame frame()
    {
        DecodedFrame f = {};
        f.width = width;
        f.height = height;
        f.type = SDR_FRAME_VIDEO;
        for (int i = 0; i < 3; ++i) {
            f.data[i] = reinterpret_cast<uint8_t *>(planes[i].data());
            f.lineSize[i] = lineSizes[i];
        }
        return f;
    }
};
