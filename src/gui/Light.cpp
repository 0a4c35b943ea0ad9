/*
 * An indicator showing the style's on or off bitmap. flash lights it and starts a timer of
 * kFlashMs, and the timer handler stops the timer and turns it off. Any change of `on` repaints.
 */
#include "gui/Light.h"

#include "gui/Canvas.h"
#include "gui/Timer.h"
#include "gui/UserInterface.h"

using support::AbstractProperty;
using support::NotifyEvent;

namespace gui {

Light::Style::Style(UserInterface& ui)
    : Component(ui)
    , off(&ui.backing())
    , on(&ui.backing())
{
}

Light::Light(UserInterface& ui, Style& style)
    : Control(ui)
    , style_(style)
    , timer_(ui.createTimer())
{
    timer_->fired.setHandler(NotifyEvent::handler(this, &Light::onTimer));
    // The light takes the size of the style's off image.
    setSize({ style.off.logicalWidth(), style.off.logicalHeight() });
}

Light::~Light() = default;

void Light::flash()
{
    // Stopping first restarts the interval, so a repeated flash keeps the light on for the full
    // period.
    timer_->stop();
    timer_->interval = kFlashMs;
    timer_->start();
    on = true;
}

void Light::onTimer()
{
    timer_->stop();
    on = false;
}

void Light::paint(Canvas& canvas)
{
    Bitmap& image = on ? style_.on : style_.off;
    if (image.pixelWidth() <= 0)
        return;
    // sourceOrigin (-1, -1) draws the whole image at the origin. Any other origin draws from that
    // source point into the bounds.
    if (sourceOrigin.x != -1 || sourceOrigin.y != -1)
        canvas.drawBitmap(image, bounds(), sourceOrigin, 255);
    else
        canvas.drawBitmap(image, Rect::fromSize(0, 0, image.logicalWidth(), image.logicalHeight()), Point(), 255);
}

void Light::propertyChanged(AbstractProperty* property)
{
    if (property == &on)
        invalidateAll();
    Control::propertyChanged(property);
}

} // namespace gui
