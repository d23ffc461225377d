#pragma once

// Drives the real main window as the operator does. The windows' widgets are private: tests
// find them by their object names. Helpers that assert are called through
// ASSERT_NO_FATAL_FAILURE, so that a failure ends the test there.

#include "eventually.h"
#include "platform/widgets/icon_button.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

template <typename T>
T *Child(const QWidget &parent, const char *name)
{
    T *widget = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Shows the main window and waits until its show handler has run (it sets the date).
inline void ShowMainWindow(QWidget &window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EVENTUALLY(!Child<QLabel>(window, "StatusData")->text().isEmpty());
}

// Picks the address, types the password and presses "Conectar".
inline void SignIn(QWidget &window, const QString &email = QStringLiteral("ana.lima@unidade.localhost"),
                   const QString &password = QStringLiteral("senha123"))
{
    Child<QComboBox>(window, "ComboBoxEmail")->setCurrentText(email);
    Child<QLineEdit>(window, "EditSenha")->setText(password);
    QTest::mouseClick(Child<IconButton>(window, "PngBitBtnConectar"), Qt::LeftButton);
}
