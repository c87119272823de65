/*
 * Puts the instructions component into a resizable window that owns it and deletes it.
 */
#include "ZarnHelpWindowClass.h"

#include "ZarnHelpWindowContentComp.h"

ZarnHelpWindowClass::ZarnHelpWindowClass()
{
    auto* content = new ZarnHelpWindowContentComp();
    setResizable (true, false);
    setContentOwned (content, false);
    setName ("Firmware Update Help");
    setTitle (getName());
}
