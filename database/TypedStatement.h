#pragma once

#include <QString>

// A declaration typed or pasted the way a module holds it, with its keywords:
// "Public Declare PtrSafe Function Beep Lib ...", "Private Const X = 1",
// "Public Type RECT" and its block.
struct TypedStatement
{
    // The category the keywords name (CatConstants, CatTypes, CatFunctions,
    // CatSubs); -1 when the text begins with none.
    int category = -1;
    // The text in the stored form: without the keywords and the blanks after
    // them. A Type keeps its block from "Type" on. Unchanged when category is -1.
    QString text;
};

// Reads the statement keywords off the start of `text`: an optional Public,
// Private or Global, then Const; Declare, an optional PtrSafe, then Function
// or Sub; or Type. Keywords compare without case, as VB reads them, and end at
// a blank or tab; blanks and tabs before and between them are passed over.
TypedStatement ReadTypedStatement(const QString& text);
