#pragma once

#include <QAbstractItemModel>
#include <QList>

#include <gtest/gtest.h>

// Watches a model's change signals: counts them and checks that each insertion grows the
// row count by what it announced and that every row and column reads back. (A stand-in for
// the Qt Test model tester, which this test binary does not link.)
class ModelSignals
{
public:
    explicit ModelSignals(QAbstractItemModel &model)
        : m_model(model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, &model,
            [this](const QModelIndex &, int first, int last) {
                m_pendingRows = m_model.rowCount() + (last - first + 1);
            });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
            [this](const QModelIndex &parent, int first, int last) {
                EXPECT_FALSE(parent.isValid());
                EXPECT_EQ(m_model.rowCount(), m_pendingRows);
                inserted.append({first, last});
                check();
            });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] {
            ++resets;
            check();
        });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model, [this] {
            ++layoutChanges;
            check();
        });
    }

    // Every index of the model is valid, has no children and reads a string.
    void check() const
    {
        EXPECT_EQ(m_model.columnCount(), 8);
        const int rows = m_model.rowCount();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < m_model.columnCount(); ++c) {
                const QModelIndex i = m_model.index(r, c);
                ASSERT_TRUE(i.isValid());
                EXPECT_EQ(m_model.rowCount(i), 0);
                EXPECT_FALSE(m_model.parent(i).isValid());
                EXPECT_EQ(m_model.data(i).typeId(), QMetaType::QString);
            }
        }
        EXPECT_FALSE(m_model.index(rows, 0).isValid());
        EXPECT_FALSE(m_model.data(m_model.index(rows, 0)).isValid());
    }

    QList<std::pair<int, int>> inserted;
    int resets = 0;
    int layoutChanges = 0;

private:
    QAbstractItemModel &m_model;
    int m_pendingRows = 0;
};
