#pragma once
#include <memory>

#include "platform/DrawingBackend.h"

// Drawing on GDI+: image decoding, premultiplied surfaces, image draws with an
// alpha factor, gradients and text. The backend starts GDI+ and shuts it down
// once the backend and every surface made by it are gone.
std::unique_ptr<DrawingBackend> CreateWin32DrawingBackend();
