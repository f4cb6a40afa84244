#include "app/composer/SharePickers.h"

#include "app/platform/MainLoop.h"

namespace nvapp {

void PickerHud::show(const QString& text, int hideAfterMs) {
    // A new message replaces the pending hiding of the previous one.
    if (call_) scheduler_.cancel(call_);
    call_ = 0;
    text_ = text;
    if (hideAfterMs > 0)
        call_ = scheduler_.callAfter(owner_, hideAfterMs, [this] {
            call_ = 0;
            hide();
        });
    if (changed) changed();
}

}  // namespace nvapp
