#include "KeepAwake.h"

#if JUCE_WINDOWS
    #include <windows.h>
#endif

KeepAwake::KeepAwake()
{
   #if JUCE_WINDOWS
    // Continuous: it holds for this thread until the destructor clears it.
    SetThreadExecutionState (ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
   #endif
}

KeepAwake::~KeepAwake()
{
   #if JUCE_WINDOWS
    SetThreadExecutionState (ES_CONTINUOUS);
   #endif
}
