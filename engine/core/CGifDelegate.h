#pragma once
// Receiver of progress reports from long engine work (GIF writing, alignment, compositing).
// finishPercent is called on the worker thread with 0..100; 100 means finished. Receivers that
// own screens forward it to the main thread themselves.

class CGifDelegate {
public:
    virtual ~CGifDelegate() = default;
    virtual void finishPercent(int percent) { (void)percent; }
};
