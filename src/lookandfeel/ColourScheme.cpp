#include "ColourScheme.h"

const juce::Colour ColourScheme::windowBackground { 0xffeff2f3 };
const juce::Colour ColourScheme::titleBar { 0xff3273a1 };

// Defined after the colours they repeat, which this file initialises first.
const juce::Colour ColourScheme::minimiseButton { windowBackground };
const juce::Colour ColourScheme::maximiseButton { 0xff9299a5 };
const juce::Colour ColourScheme::closeButton { titleBar };
const juce::Colour ColourScheme::focusMark { titleBar };

const juce::Colour ColourScheme::updateButtonConnected { 0xff7ebf7e }; // green, brighter by 0.99
const juce::Colour ColourScheme::updateButtonDisconnected { 0xffff7e7e }; // red, brighter by 0.99
const juce::Colour ColourScheme::failureText { 0xffa01010 }; // dark red: calm, but not to be missed

const juce::Colour ColourScheme::widgetFace { 0xffffffff };
const juce::Colour ColourScheme::widgetText { 0xff000000 };
const juce::Colour ColourScheme::translucentGrey { 0xb2808080 }; // alpha 0.7 -> 178
const juce::Colour ColourScheme::textSelection { 0x401111ee };
const juce::Colour ColourScheme::progressFill { 0xffd3d3d3 }; // light grey
const juce::Colour ColourScheme::tooltipOutline { 0x4c000000 }; // alpha 0.3 -> 76
const juce::Colour ColourScheme::alertBackground { 0xffededed }; // grey level 0.93
const juce::Colour ColourScheme::alertButton { 0xffb4cde0 };
const juce::Colour ColourScheme::alertWarningSign { 0xffd9603b }; // orange red
const juce::Colour ColourScheme::alertInfoSign { titleBar };
const juce::Colour ColourScheme::alertQuestionSign { 0xff4f9a5a }; // green
