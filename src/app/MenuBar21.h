#pragma once
// The one menu bar of the application (File, Edit, Options, Sessions,
// Window, Help). Every main window installs it; its items dispatch to the
// front window's handler, then to the application's.

#include "platform/Menus.h"

// The shared bar, built on first use.
platform::MenuBar& MenuBar21();
