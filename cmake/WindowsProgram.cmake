# firmflow.com, the console twin of firmflow.exe on Windows.
#
# firmflow.exe is a GUI program: started from Explorer it opens no console window, but
# started from a console it is not attached to it, so the command forms (firmflow ports,
# upload, verify, export, --help) would print nothing and the console would not wait for
# their exit status. The same program linked for the console subsystem, named firmflow.com,
# is what a console runs for "firmflow" (.COM comes before .EXE in PATHEXT), while Explorer
# users start firmflow.exe. Windows runs a program by its header, not by its name's ending.

add_executable (firmflow_console src/app/Main.cpp)
target_link_libraries (firmflow_console PRIVATE firmflow_core juce::juce_recommended_warning_flags)
set_target_properties (firmflow_console PROPERTIES OUTPUT_NAME firmflow SUFFIX .com)
