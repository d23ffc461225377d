/*
 * Readies each test: the fixture files run in fixtures() order, then fixtureSql() if not empty;
 * DataModuleTest then writes servicos.ini and only afterwards creates the data module, which reads
 * it.
 */
#include "database_test.h"

#include "fixture.h"
#include "platform/db/db_connection.h"

using namespace Qt::StringLiterals;

void DatabaseTest::SetUp()
{
    loadFixtures();
}

QStringList DatabaseTest::fixtures() const
{
    return {u"pedidos.sql"_s};
}

void DatabaseTest::loadFixtures()
{
    for (const QString &file : fixtures())
        db.exec(FixtureText(file));
    if (const QString sql = fixtureSql(); !sql.isEmpty())
        db.exec(sql);
}

int DatabaseTest::count(const QString &statement)
{
    return db.scalar(statement).toInt();
}

void DataModuleTest::SetUp()
{
    // On a fatal failure, SetUp returns before the data module is created.
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(writeIni());
    dm.DataModuleCreate(dir.path());
}

void DataModuleTest::writeIni()
{
    TestDatabase::writeServicosIni(dir.path(), extraIni());
}

void DataModuleTest::openConnection()
{
    dm.ZConnectionMySQL().configure(dm.conexaoPrincipal());
    dm.ZConnectionMySQL().open();
}
