#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The mean colour of the 5 x 5 pixels around a point of the screen, as the X server shows
    it (what a user sees of another program's window); transparent black where the screen
    cannot be read. Linux only.
*/
juce::Colour screenColourAt (int x, int y);
