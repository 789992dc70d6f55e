#pragma once
#include <memory>

#include "platform/DrawingBackend.h"

// Drawing on Cairo + Pango + fontconfig: image decoding, surfaces, image draws
// with an alpha factor, gradients and text.
std::unique_ptr<DrawingBackend> CreateCairoDrawingBackend();
