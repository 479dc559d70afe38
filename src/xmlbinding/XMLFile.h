#pragma once

#include "xmlbinding/XMLNesting.h"

#include <QDomDocument>
#include <QString>

// Reading and writing whole XML documents for the data-binding classes.

// QDomDocument::setContent on Content, refusing documents nested deeper than
// MaxXMLDepth; false with the reason in Error (line and column where known).
bool SetXMLContent(QDomDocument& Document, const QByteArray& Content, const QString& Source, QString& Error);

// Parses FileName and checks that its document element is named exactly
// RootName (any name when RootName is empty). The parser resolves no
// external entities and fetches nothing.
// Throws EXMLFileError naming the file when it is missing, cannot be read,
// is not well-formed or has another root element.
QDomDocument LoadXMLDocument(const QString& FileName, const QString& RootName);

// Parses XML held as text (Source says what it is, for the message). Throws
// EXMLFileError naming Source when the text is not well-formed.
QDomDocument ParseXMLText(const QString& Text, const QString& Source);

// Writes Document as UTF-8, one element a line with nested elements indented,
// through a temporary file that replaces FileName only when complete. Throws
// EXMLFileError when the file cannot be written.
void SaveXMLDocument(const QDomDocument& Document, const QString& FileName);
