/*
 * Offers a cell's permitted values in a combo box and writes the pick straight into the model.
 * Each list carries the index of its own cell, so the handler shared by all lists can tell where
 * the choice belongs. The view supplies the model at the moment of writing.
 */
#include "choice_delegate.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace {

// The cell a list edits, kept on the list itself.
constexpr char kCell[] = "notaryEditedCell";

} // namespace

TChoiceDelegate::TChoiceDelegate(QStringList choices, QAbstractItemView* view)
    : QStyledItemDelegate(view), choices_(std::move(choices)), view_(view) {}

QWidget* TChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const {
    auto* list = new QComboBox(parent);
    list->addItems(choices_);
    // A persistent index follows its cell when rows move and turns invalid when the row is
    // removed; a plain index could point at another row by then.
    list->setProperty(kCell, QVariant::fromValue(QPersistentModelIndex(index)));
    // activated comes only from the user's choice, so setEditorData selecting the current value
    // writes nothing back.
    connect(list, &QComboBox::activated, this, &TChoiceDelegate::Chosen);
    return list;
}

void TChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* list = static_cast<QComboBox*>(editor);
    // A value outside the choices gives -1, which leaves the list with nothing selected.
    list->setCurrentIndex(list->findText(index.data(Qt::EditRole).toString()));
}

void TChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

void TChoiceDelegate::Chosen() {
    auto* list = static_cast<QComboBox*>(sender());
    const QPersistentModelIndex cell = list->property(kCell).value<QPersistentModelIndex>();
    // Cell and text are both copied out before closeEditor, after which the view may dispose of
    // the list.
    const QString chosen = list->currentText();
    emit closeEditor(list);
    if (cell.isValid()) {
        view_->model()->setData(cell, chosen, Qt::EditRole);
    }
}
