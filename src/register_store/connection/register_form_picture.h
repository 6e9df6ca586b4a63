#pragma once

#include <QByteArray>
#include <QStringList>

class TRegisterCalls;
class TRegisterStore;

// The register's step that makes the table of the office's form picture: one row at most.
QStringList FormPictureSchemaStep(bool postgres);

// The form picture in the register's database, for every workstation of the office; empty when
// none was kept. Saving replaces it, with who saved it and when.
QByteArray LoadFormPicture(TRegisterStore& store);
void SaveFormPicture(TRegisterStore& store, const QByteArray& png);

// The same through the window's register calls, each waited for a short while at most.
QByteArray LoadFormPicture(TRegisterCalls& calls);
void SaveFormPicture(TRegisterCalls& calls, const QByteArray& png);
