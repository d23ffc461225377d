#pragma once

#include "data/dm_dados.h"
#include "scripted_dialogs.h"
#include "scripted_wait.h"
#include "test_database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A test over the stack's database: before each test the fixture files are loaded afresh, then
// the test's own statements. The tables are the ones the web system shares with the client
// (zelmor, oxa, polo), so tests that derive from this run one at a time (ctest's lock zelmor_db).
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Files of tests/fixtures/, loaded in this order: the small unit of pedidos.sql unless a test
    // says otherwise.
    virtual QStringList fixtures() const;
    // Statements run after the fixture files.
    virtual QString fixtureSql() const { return {}; }

    // Loads the fixture files and statements again, for a table of cases that each start afresh.
    void loadFixtures();
    // The first column of the first row as a number.
    int count(const QString &statement);

    TestDatabase db;
};

// The client's side over it as well: a servicos.ini pointing at the stack in a folder of the
// test's own, and the data module created over it, reporting through scripted dialogs and
// waiting through a scripted wait.
class DataModuleTest : public DatabaseTest {
protected:
    void SetUp() override;

    // Lines appended to servicos.ini.
    virtual QString extraIni() const { return {}; }
    // Writes servicos.ini into dir: the stack's settings, then extraIni(). A test may edit the
    // file further here, before the data module reads it.
    virtual void writeIni();

    // Opens the session's connection with the settings a sign-in uses, without signing in.
    void openConnection();

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    ScriptedWait espera;
    DMDados dm{dialogs, espera};
};
