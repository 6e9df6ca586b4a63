#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Edits a view's cell by a choice from a fixed list, never by typing. The choice is written the
// moment it is made, once the list is closed: a new value that takes its row out of the view
// leaves no editor behind.
class TChoiceDelegate : public QStyledItemDelegate {
  public:
    TChoiceDelegate(QStringList choices, QAbstractItemView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    // The list that sent its choice.
    void Chosen();

    QStringList choices_;
    QAbstractItemView* view_;
};
