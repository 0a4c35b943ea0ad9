/*
 * Defines the help strings that VeroHelpTexts.h declares, each as a constant pointer to a string
 * literal, with a blank line ("\n\n") between paragraphs. VeroParameters::initialiseParameters
 * passes most of them to parameters through setHelpText, and the Input and Output texts each serve
 * both a level and a pan parameter. The band and button texts are not set on any parameter there.
 * String literals have static storage duration, so every pointer stays valid for the whole run.
 */
#include "params/VeroHelpTexts.h"

namespace params {

namespace VeroHelpTexts {

// The 200 ms and ten-second figures repeat the Space display range set in VeroParameters.cpp, 200
// + 9800 P(x) ms, so the two must change together.
const char* const space
    = "The Space knob, prominent at the top of the interface, is the most important control of Verro. It "
      "smartly combines the room model and decay time of the reverb, ranging from a very small ambience "
      "space (200 ms) to a cathedral-like ten-second reverb. The Decay Rate knob can be used to tweak the "
      "decay time without altering the room sound.\n"
      "\n"
      "Tip: As a shortcut, you can click the space icons around the knob.";

// The 50 % and two-times limits are the rate curve 100 * 2^x at the ends of the -1 ... 1 range: x
// = -1 gives 50 % and x = 1 gives 200 %.
const char* const decayRate
    = "The Decay Rate knob adjusts the decay time of the current Space model, increasing it up to two "
      "times the original decay time or reducing it to 50%. The yellow time label in the Space knob always "
      "displays the final reverb decay time, next to the original time and decay rate if relevant.";

// Used by a 0 ... 1 parameter that shows as 0 ... 100 %, with a default of 0.5 (50 %).
const char* const brightness
    = "The Brightness knob controls the clarity and high/low frequency balance of the reverb. Lower "
      "brightness values correspond to spaces with more high-frequency absorption.\n"
      "\n"
      "In real spaces, high frequencies are very easily absorbed, depending on the surface of walls, "
      "curtains or objects in the room. The average room or hall has a pretty dark reverb sound. Turning "
      "down the Brightness a bit therefore often results in a more natural and realistic sounding reverb.";

// The 0 %, 50 % and 100 % marks are points on the linear 0 ... 100 % display; the parameter
// defaults to 0.3, which shows as 30 %.
const char* const character
    = "The Character knob brings life to the reverb sound in various ways. At 0%, the reverb is as "
      "transparent and predictable as possible. Turning the knob up to 50% gradually introduces some "
      "modulation and more pronounced early echoes together with subtle yet noticeable late echoes.\n"
      "\n"
      "From 50% and up, the reverb begins modulating more and more, up to a chorus-like effect at 100% "
      "which works well on vocals and synths.";

// Distance is set up like Brightness: 0 ... 1 shown as 0 ... 100 %, with a default of 50 %.
const char* const distance
    = "The Distance knob controls the effect of moving closer to, or further away from the sound source in "
      "the modelled space. At 0%, the reverb sounds as if you are close to the sound source. Increasing "
      "the Distance sounds like walking away from the sound source in the current space.";

// The 120 % top is the range end 1.2 shown linearly as 120; the default 0.7 prints as 70.00 with
// the "*3f" format.
const char* const stereoWidth
    = "The Stereo Width knob controls the apparent width of the reverb sound. It does not just mix the "
      "output signal to mono, but also controls internal stereo linking and channel cross-feeding. It "
      "ranges from full mono (0%) via true stereo (50%) to multi-mono (100%) and extended stereo (120%). "
      "Beyond 100%, the side signal is amplified which can be useful to achieve better mono compatibility.";

// Mix is stored directly as 0 ... 100 with a default of 30, so the 100 % named here is its raw
// maximum.
const char* const mix
    = "The Mix knob controls the dry/wet balance of the final reverb sound. If you are using Verro as a "
      "send effect, you should set it to 100%.\n"
      "\n"
      "The Lock Mix button below the Mix knob can be used to lock the Mix setting to its current value "
      "while loading presets.";

// The preset behaviour described here comes from presetExcludedParameters, which lists Lock Mix
// first; the parameter defaults to 1, "Locked".
const char* const lockMix
    = "The Lock Mix button locks the Mix setting to its current value while loading presets, so you can "
      "more easily compare different settings. When locked, you can still manually change the mix or "
      "automate it if desired.\n"
      "\n"
      "If you change the Lock Mix setting, new Verro instances will automatically pick up the new setting.";

// The range this text describes is 0 ... 500 ms along the Predelay curve, with a default of 0 ms.
const char* const predelay
    = "The Predelay controls the initial delay between the original sound and the start of the reverb. "
      "Adding a bit of predelay increases the separation between the original sound and its reverb tail. "
      "For example, moving the reverb tail away from a vocal can highly improve the clarity and "
      "transparency of a mix.\n"
      "\n"
      "Predelay also contributes to the sense of space. Higher predelay settings tend to increase the "
      "perceived room size. Increasing predelay instead of the overall decay time can work well in "
      "achieving a less intrusive, more natural reverb that sits better in a mix.\n"
      "\n"
      "Of course, you can also use predelay as an effect by choosing a specific delay time that maps to "
      "the rhythm and tempo of your music.";

// Its 50 % ... 200 % span is the same rate curve as Decay Rate's, printed with "*2f": x = 0 shows
// 100 and x = -1 shows 50.0.
const char* const predelayOffset
    = "When Predelay Sync is enabled, the Predelay time knob changes into an offset knob, which lets you "
      "scale the predelay from 50% to 200% of the synchronized time. This easily allows you to achieve "
      "dotted or triplet effects.";

// The off state and the four note values correspond in order to the values 0 ... 4, named
// "Free,1/4,1/8,1/16,1/32"; the default is 0.
const char* const predelaySync
    = "The Predelay Sync button sets whether and how the predelay time is synchronized to host tempo. By "
      "default, synching is off and the normal predelay time is used. Other options are: Quarter Note, 8th "
      "Note, 16th Note and 32th Note.\n"
      "\n"
      "When Predelay Sync is enabled, the Predelay time knob changes into an offset knob, which lets you "
      "scale the predelay from 50% to 200% of the synchronized time.";

// Given to both Input Level and Input Pan, so one text covers both knobs.
const char* const input
    = "The Input level/pan knobs adjust the overall gain and panning of the input signal, before any "
      "processing is applied. Unlike the output level setting, the input level does not affect the dry "
      "signal that is mixed in via the Mix knob, so you can use the input level to match the dry and wet "
      "signal levels.\n"
      "\n"
      "Panning the input is different from panning the output, because the reverb will spread the signal "
      "again. You can use this to achieve the effect that the input signal is originating from one side of "
      "the room.";

// Shared by Output Level and Output Pan in the same way as the Input text.
const char* const output
    = "The Output level/pan knobs adjust the overall gain and panning of the output signal, after all "
      "processing has been applied. This includes mixing the dry signal with the wet signal according to "
      "the Mix knob, so unlike the input level setting, the output level also controls the dry signal "
      "level.";

// Set on the Bypass parameter, which the constructor also stores as the owner's bypassParameter;
// its values are "Not Bypassed,Bypassed", and the default is 0.
const char* const bypass
    = "The Global Bypass button toggles the whole plug-in between fully bypassed and normal state. While "
      "the plug-in is bypassed, a red light glows in the bypass button and on top of the output button in "
      "the bottom bar.";

// The three modes follow the value order 0 ... 2 ("Off,Pre+Post,Reverb+Post"). The default 2 is
// Reverb+Post, and this is one of the two parameters excluded from presets.
const char* const analyzerMode
    = "The Analyzer button selects between three different modes for the real-time spectrum analyzer in "
      "the display. Off disables the analyzer. Pre+Post shows the spectrum before and after processing at "
      "the same time. Reverb+Post shows the spectrum after processing, together with a range of reverb "
      "curves that respond to the Space and Decay Rate parameters and the Decay Rate EQ, visualizing how "
      "audio data enters the reverb and then decays over time.";

// The three ranges match the value names "9 dB,18 dB,30 dB" for values 0 ... 2; the default 1
// selects 18 dB.
const char* const displayRange
    = "The Display Range button lets you choose between three different display ranges: +/- 9 dB, 18 dB "
      "and 30 dB. The display range only applies to Post EQ bands. The Decay Rate EQ uses its own scale, "
      "shown in blue at the left side of the display.";

// A per-band text; like the other band and button texts below it, VeroParameters.cpp does not give
// it to any parameter.
const char* const bandShape
    = "The EQ Shape button sets the shape of an EQ band. For Post EQ bands, this is either Bell, Low "
      "Shelf, Low Cut, High Shelf or High Cut. For Decay Rate EQ bands, it's Bell, Low Shelf, High Shelf "
      "or Notch.\n"
      "\n"
      "See Decay Rate EQ and Post EQ in the help file for more information on creating EQ bands with "
      "different shapes.";

// Speaks of a selection of bands, so it covers one action applied to several band sets at once.
const char* const bandEnable
    = "The Bypass button enables or disables the current Decay Rate EQ or Post EQ band. If you have "
      "selected multiple bands, this button will enable or disable all of them.";

// Lists five slopes from 6 to 96 dB/oct, each one double the one before.
const char* const bandSlope
    = "The Slope button sets the slope of an EQ band using the Low Cut or High Cut shape, which can be 6, "
      "12, 24, 48 or 96 dB/oct. Use higher slope values for more surgical cutting.";

const char* const bandDelete
    = "The Delete button removes all selected Decay Rate EQ and Post EQ bands. Use the Undo button in the "
      "top bar to undo an accidental deletion.";

// Text for the editor's Predelay button; the settings in the panel it opens have their own texts
// above.
const char* const predelayButton
    = "Hovering above the Predelay button opens the predelay options panel, offering predelay time and "
      "host sync settings. Click the button once to make the predelay options panel 'sticky' so it doesn't "
      "disappear until you click the button again.";

// Text for the editor's Output button; the level, pan and bypass settings it mentions use the
// Input, Output and Bypass texts above.
const char* const outputButton
    = "Hovering above the Output button opens the output options panel, offering input and output "
      "level/pan and global bypass options. Click the button once to make the output options panel "
      "'sticky' so it doesn't disappear until you click the button again.\n"
      "\n"
      "You can also double-click or drag the Output button directly to change the input level or output "
      "level. See 'Output options' in the help file for more information.";

} // namespace VeroHelpTexts

} // namespace params
