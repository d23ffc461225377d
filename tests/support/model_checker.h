#pragma once

#include <QAbstractItemModelTester>

class QAbstractItemModel;

// Holds a model to the rules every Qt item model must keep (counts, indexes, parents, data of
// each role), checked by QAbstractItemModelTester after every change the model announces while
// a test drives it. A broken rule fails the running test, with the tester's text. One checker
// at a time.
class ModelChecker {
public:
    explicit ModelChecker(QAbstractItemModel *model);
    ~ModelChecker();
    ModelChecker(const ModelChecker &) = delete;
    ModelChecker &operator=(const ModelChecker &) = delete;

private:
    QtMessageHandler m_previous;
    QAbstractItemModelTester m_tester;
};
