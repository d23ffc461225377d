#pragma once

#include <QString>

// Text of a file under tests/fixtures/.
QString FixtureText(const QString &name);
