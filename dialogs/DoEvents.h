#pragma once

// Lets pending window events run once, from inside a long command.
void DoEvents();
