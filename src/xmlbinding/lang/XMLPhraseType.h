#pragma once

#include "xmlbinding/XMLNode.h"

// One "phrase" of a language file: its key, its text and the file's own
// per-phrase flag (kept as written, not interpreted here).
class TXMLPhraseType : public TXMLNode
{
public:
    static constexpr const char* TagName = "phrase";
    using TXMLNode::TXMLNode;

    QString Get_Id() const;
    QString Get_Value() const;
    QString Get_Client() const;
    void Set_Id(const QString& Value);
    void Set_Value(const QString& Value);
    void Set_Client(const QString& Value);
};
