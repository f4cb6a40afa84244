#include "app/composer/SharePickers.h"

#include "app/platform/MainLoop.h"

namespace nvapp {

PickerHud::~PickerHud() {
    if (call_) scheduler_.cancel(call_);
}

void PickerHud::show(const QString& text, int hideAfterMs) {
    if (call_) scheduler_.cancel(call_);
    call_ = 0;
    text_ = text;
    if (hideAfterMs > 0)
        call_ = scheduler_.callAfter(hideAfterMs, [this] {
            call_ = 0;
            hide();
        });
    if (changed) changed();
}

}  // namespace nvapp
