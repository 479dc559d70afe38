/*
 * Copies connection values between a property bag and a plain struct, one named entry per member,
 * without checking any of them. The two functions mirror each other: a key spelled differently in
 * one of them would lose that value on the way back, so a new member needs a line in both.
 */
#include "kwd/ConnectionValues.h"

#include "kwd/PropertyBag.h"

TSchemaConnection ConnectionFromBag(const TPropertyBag& bag)
{
    TSchemaConnection c;
    c.dbName = bag.value(QStringLiteral("DbName")).toString();
    c.dbType = bag.value(QStringLiteral("DbType")).toString();
    c.dbPath = bag.value(QStringLiteral("DbPath")).toString();
    c.dbPhyPath = bag.value(QStringLiteral("DbPhyPath")).toString();
    // The one flag among texts: if the bag holds text, toBool reads an empty one, "0" and "false"
    // as false and anything else as true.
    c.dbUseServerMappath = bag.value(QStringLiteral("DbUseServerMappath")).toBool();
    c.dbConnStr = bag.value(QStringLiteral("DbConnStr")).toString();
    c.dbSchema = bag.value(QStringLiteral("DbSchema")).toString();
    c.dbHost = bag.value(QStringLiteral("DbHost")).toString();
    c.dbPort = bag.value(QStringLiteral("DbPort")).toString();
    c.dbUid = bag.value(QStringLiteral("DbUid")).toString();
    c.dbPwd = bag.value(QStringLiteral("DbPwd")).toString();
    c.dbSid = bag.value(QStringLiteral("DbSid")).toString();
    c.dbConnectMethod = bag.value(QStringLiteral("DbConnectMethod")).toString();
    // Member and key part ways for the last two: url goes with "DbUrl", encoding with
    // "DbEncoding".
    c.url = bag.value(QStringLiteral("DbUrl")).toString();
    c.encoding = bag.value(QStringLiteral("DbEncoding")).toString();
    return c;
}

void ConnectionToBag(const TSchemaConnection& c, TPropertyBag& bag)
{
    // Empty values are written too, so they replace those of an earlier connection.
    bag.set(QStringLiteral("DbName"), c.dbName);
    bag.set(QStringLiteral("DbType"), c.dbType);
    bag.set(QStringLiteral("DbPath"), c.dbPath);
    bag.set(QStringLiteral("DbPhyPath"), c.dbPhyPath);
    bag.set(QStringLiteral("DbUseServerMappath"), c.dbUseServerMappath);
    bag.set(QStringLiteral("DbConnStr"), c.dbConnStr);
    bag.set(QStringLiteral("DbSchema"), c.dbSchema);
    bag.set(QStringLiteral("DbHost"), c.dbHost);
    bag.set(QStringLiteral("DbPort"), c.dbPort);
    bag.set(QStringLiteral("DbUid"), c.dbUid);
    bag.set(QStringLiteral("DbPwd"), c.dbPwd);
    bag.set(QStringLiteral("DbSid"), c.dbSid);
    bag.set(QStringLiteral("DbConnectMethod"), c.dbConnectMethod);
    bag.set(QStringLiteral("DbUrl"), c.url);
    bag.set(QStringLiteral("DbEncoding"), c.encoding);
}
