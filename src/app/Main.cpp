#include "firmware/ZarnVibratoFirmwareClass.h"

#include <iostream>

int main()
{
    const ZarnVibratoFirmwareClass image;
    std::cout << "Firmflow by Norbane 1.0: " << image.getDescription() << ", "
              << image.getSize() << " bytes\n";
    return 0;
}
