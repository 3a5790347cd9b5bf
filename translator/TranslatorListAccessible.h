#pragma once

// Lets assistive technology see the rows of every TranslatorList. Qt gives its
// own list views an interface with one child per item, but a plain item view
// only the scroll area's, which has no items. Nothing is made until assistive
// technology asks for a list, and then only the rows it asks for. Installing a
// second time does nothing.
void InstallTranslatorListAccessible();
