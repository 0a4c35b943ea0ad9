#pragma once
// The editor's side of value controls: it maps each change of a bound control onto its parameter.
//
// [UI thread] Called by gui::ValueControl during its gestures.

namespace gui {

class ValueControl;

class ValueControlListener
{
public:
    virtual ~ValueControlListener() = default;
    // How far other controls bound to the same parameter could still move by `delta` (0: none).
    virtual int extraRoom(ValueControl& control, int delta) { return 0; }
    // Around one change of a linked group: the changes between belong together.
    virtual void beginBatch() { }
    // Phase 0 a gesture began, 1 the value changed by `delta` steps (already set), 2 the gesture ended.
    // Phase 2 also comes from a control destroyed during its gesture (its events no longer fire).
    virtual void changed(ValueControl& control, int phase, int delta) = 0;
    virtual void endBatch() { }
};

} // namespace gui
