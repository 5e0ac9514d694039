#include "app/MenuBar21.h"

platform::MenuBar& MenuBar21()
{
    static platform::MenuBar* bar = new platform::MenuBar();
    return *bar;
}
