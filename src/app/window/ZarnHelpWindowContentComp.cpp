#include "ZarnHelpWindowContentComp.h"

// The blanks at the ends of lines are part of the text.
const juce::String Zarninstructions (
    "Firmware Update Procedure. \n"
    "The procedure requires a PC or Mac with a standard USB Interface and a 9V/100mA DC power supply. \n"
    "\n"
    "Do following steps before you start the firmware update application on your PC or Mac: \n"
    " 1. Unplug all cables from the pedal. \n"
    " 2. Remove the battery. \n"
    " 3. Connect the pedal to a PC or Mac with the USB cable. \n"
    " 4. Press and hold the footswitch on the pedal. \n"
    " 5. Insert a DC plug with 9V/100mA power supply. \n"
    " 6. Check that the LED on the pedal turns on with green light. \n"
    " 7. Release the footswitch. \n"
    "\n"
    "Now your PC or Mac will recognize the pedal which is ready to receive a new firmware: \n"
    " 8. Launch the firmware update application. \n"
    " 9. (STEP1) Select the pedal in the combo box (see note). \n"
    "10. (STEP2) Press the update button when it turns green. \n"
    "11. Wait for the progress bar to reach 100% and for the pedal to automatically restart. \n"
    "\n"
    "Note: You should select \"USB Audio Device\", if you use Windows XP.\n"
    "\n"
    "\n"
    "Trouble Shooting:\n"
    " - Please quit any MIDI related application on your PC or Mac.\n");

ZarnHelpWindowContentComp::ZarnHelpWindowContentComp()
{
    instructionsEditor = new juce::TextEditor (juce::String(), 0);
    addAndMakeVisible (instructionsEditor);
    instructionsEditor->setMultiLine (true, true);
    instructionsEditor->setReadOnly (true);
    instructionsEditor->setText (Zarninstructions, true);
    // Escape belongs to the window, which hides on it; the text has nothing to do with it.
    instructionsEditor->setEscapeAndReturnKeysConsumed (false);
    instructionsEditor->setTitle ("Firmware update procedure");
}

ZarnHelpWindowContentComp::~ZarnHelpWindowContentComp()
{
    removeChildComponent (&tooltipWindow); // a member, not to be deleted with the children
    deleteAllChildren();
}

void ZarnHelpWindowContentComp::resized()
{
    instructionsEditor->setBounds (0, 0, getWidth(), getHeight());
}

void ZarnHelpWindowContentComp::paintOverChildren (juce::Graphics& g)
{
    // A read-only editor shows no caret and the look-and-feel draws its outline the same
    // focused or not: the mark an editable one gets shows where the keyboard is.
    if (instructionsEditor->hasKeyboardFocus (true))
    {
        g.setColour (instructionsEditor->findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (getLocalBounds(), focusMarkThickness);
    }
}

void ZarnHelpWindowContentComp::focusOfChildComponentChanged (FocusChangeType)
{
    repaint();
}
