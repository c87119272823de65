/*
 * Fills the base record from the built-in image's bytes and size.
 */
#include "ZarnVibratoFirmwareClass.h"

ZarnVibratoFirmwareClass::ZarnVibratoFirmwareClass()
    : FirmwareBaseClass ("ZarnVibrato", "1.0.05", 1806)
{
    codePtr = code;
    size = (juce::int64) codeSize;
}
