#pragma once
// The interactive-help texts of the editor: those of the parameters and of the editor's own buttons.

namespace params {

namespace VeroHelpTexts {

extern const char* const space;
extern const char* const decayRate;
extern const char* const brightness;
extern const char* const character;
extern const char* const distance;
extern const char* const stereoWidth;
extern const char* const mix;
extern const char* const lockMix;
extern const char* const predelay;
extern const char* const predelayOffset;
extern const char* const predelaySync;
extern const char* const input;
extern const char* const output;
extern const char* const bypass;
extern const char* const analyzerMode;
extern const char* const displayRange;
extern const char* const bandShape;
extern const char* const bandEnable;
extern const char* const bandSlope;
extern const char* const bandDelete;
extern const char* const predelayButton;
extern const char* const outputButton;

} // namespace VeroHelpTexts

} // namespace params
