#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The program's icon, drawn from resources/firmflow.svg, which the build compiles in: the
    window's title bar and task bar show it, and the build renders the desktop's PNG sizes
    and the Windows .ico from the same drawing. Message thread (or a tool's only thread).
*/
class ProgramIcon final
{
public:
    /** The icon drawn into a square image of that many pixels a side; invalid if the drawing cannot be read. */
    static juce::Image render (int size);

    /** The SVG text as compiled in. */
    static const char* svgText() noexcept;

private:
    ProgramIcon() = delete;
};
