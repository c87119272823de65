#include "ConsoleStreams.h"

#include "ConsoleProgress.h"

#include <iostream>

ConsoleStreams ConsoleStreams::standard()
{
    return { std::cout, std::cerr, ConsoleProgress::isStandardOutputATerminal() };
}
