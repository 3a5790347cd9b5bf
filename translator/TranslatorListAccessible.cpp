#include "translator/TranslatorListAccessible.h"

#include "translator/TranslatorList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>

#include <map>
#include <vector>

namespace {

// One row of a list. Its index is persistent, so that it stays with its item
// when rows above it come or go, and becomes invalid when the item goes.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    RowAccessible(TranslatorList* list, const QModelIndex& index)
        : mList(list)
        , mIndex(index)
    {
    }

    TranslatorList* List() const { return mList; }
    int Row() const { return mIndex.row(); }

    bool isValid() const override { return mList && mIndex.isValid() && mIndex.model() == mList->model(); }
    // Rows are no objects of their own; the list's interface owns them.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        const QAccessibleInterface* list = parent();
        return list ? list->window() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(mList.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return mIndex.data(Qt::DisplayRole).toString();
    }
    // Items are edited in the translator's editor, not through the list.
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = mList->visualRect(mIndex);
        return r.isValid() ? QRect(mList->viewport()->mapToGlobal(r.topLeft()), r.size()) : QRect();
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (Selectable()) {
            const QAbstractItemView::SelectionMode mode = mList->selectionMode();
            s.selectable = true;
            s.focusable = true;
            s.multiSelectable = mode == QAbstractItemView::MultiSelection;
            s.extSelectable = mode == QAbstractItemView::ExtendedSelection;
        }
        s.disabled = !(mIndex.flags() & Qt::ItemIsEnabled) || !mList->isEnabled();
        const QItemSelectionModel* selections = mList->selectionModel();
        s.selected = selections && selections->isSelected(mIndex);
        s.focused = mIndex == mList->currentIndex() && (mList->hasFocus() || mList->viewport()->hasFocus());
        // A row scrolled away can still be read, but is not on the screen.
        if (!mList->isVisible() || !mList->viewport()->rect().intersects(mList->visualRect(mIndex))) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return Selectable() ? QStringList{toggleAction()} : QStringList(); }

    void doAction(const QString& name) override
    {
        if (name != toggleAction() || !Selectable())
            return;
        QItemSelectionModel* selections = mList->selectionModel();
        const QAbstractItemView::SelectionMode mode = mList->selectionMode();
        if (!selections->isSelected(mIndex)) {
            // As a click does: the row becomes the current one, in a list of one
            // selection the only one selected.
            const auto command = mode == QAbstractItemView::SingleSelection ? QItemSelectionModel::ClearAndSelect
                                                                            : QItemSelectionModel::Select;
            selections->setCurrentIndex(mIndex, command);
        } else if (mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection) {
            // A list of one selection keeps its selected row, as it does for the keyboard.
            selections->select(mIndex, QItemSelectionModel::Deselect);
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool Selectable() const
    {
        return isValid() && mList->selectionModel() && mList->selectionMode() != QAbstractItemView::NoSelection
               && (mIndex.flags() & Qt::ItemIsSelectable);
    }

    QPointer<TranslatorList> mList;
    QPersistentModelIndex mIndex;
};

RowAccessible* CachedRow(QAccessible::Id id)
{
    return dynamic_cast<RowAccessible*>(QAccessible::accessibleInterface(id));
}

// A list whose children are its rows, child i being row i: the events the list
// sends for its current and selected rows name them by row.
class ListAccessible : public QAccessibleWidget
{
public:
    explicit ListAccessible(TranslatorList* list)
        : QAccessibleWidget(list, QAccessible::List)
    {
    }

    ~ListAccessible() override { Release(); }

    int childCount() const override { return Rows(); }

    QAccessibleInterface* child(int index) const override
    {
        Follow();
        if (index < 0 || index >= Rows())
            return nullptr;
        auto found = mRows.find(index);
        if (found != mRows.end() && !Holds(found->second, index)) {
            // Rows came or went, and the model has not told us yet.
            Renumber();
            found = mRows.find(index);
        }
        if (found != mRows.end())
            return QAccessible::accessibleInterface(found->second);
        auto* row = new RowAccessible(List(), mModel->index(index, 0, List()->rootIndex()));
        mRows.emplace(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* row = dynamic_cast<const RowAccessible*>(child);
        return row && row->isValid() && row->List() == List() ? row->Row() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const TranslatorList* list = List();
        if (!list)
            return nullptr;
        const QPoint at = list->viewport()->mapFromGlobal(QPoint(x, y));
        if (!list->viewport()->rect().contains(at))
            return nullptr;
        const QModelIndex index = list->indexAt(at);
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const TranslatorList* list = List();
        if (list && (list->hasFocus() || list->viewport()->hasFocus())) {
            const QModelIndex current = list->currentIndex();
            if (QAccessibleInterface* row = current.isValid() ? child(current.row()) : nullptr)
                return row;
        }
        return QAccessibleWidget::focusChild();
    }

private:
    TranslatorList* List() const { return static_cast<TranslatorList*>(widget()); }

    int Rows() const
    {
        const TranslatorList* list = List();
        return list && list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
    }

    static bool Holds(QAccessible::Id id, int index)
    {
        const RowAccessible* row = CachedRow(id);
        return row && row->isValid() && row->Row() == index;
    }

    // Watches the list's model, and starts afresh when the list has another.
    void Follow() const
    {
        TranslatorList* list = List();
        QAbstractItemModel* model = list ? list->model() : nullptr;
        if (model == mModel)
            return;
        Release();
        mModel = model;
        if (!model)
            return;
        const auto renumber = [this] { Renumber(); };
        mWatch = {
            QObject::connect(model, &QAbstractItemModel::rowsInserted, list, renumber),
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, renumber),
            QObject::connect(model, &QAbstractItemModel::rowsMoved, list, renumber),
            QObject::connect(model, &QAbstractItemModel::layoutChanged, list, renumber),
            QObject::connect(model, &QAbstractItemModel::modelReset, list, renumber),
        };
    }

    // Files each row made under the row its item is in now; rows whose item is
    // gone, and after a reset all of them, are deleted.
    void Renumber() const
    {
        std::map<int, QAccessible::Id> rows;
        for (const auto& [index, id] : mRows) {
            const RowAccessible* row = CachedRow(id);
            if (!(row && row->isValid() && rows.emplace(row->Row(), id).second))
                QAccessible::deleteAccessibleInterface(id);
        }
        mRows = std::move(rows);
    }

    void Release() const
    {
        for (const QMetaObject::Connection& connection : mWatch)
            QObject::disconnect(connection);
        mWatch.clear();
        for (const auto& [index, id] : mRows)
            QAccessible::deleteAccessibleInterface(id);
        mRows.clear();
        mModel = nullptr;
    }

    // Only the rows asked for are made, each once, and kept while its item is.
    mutable std::map<int, QAccessible::Id> mRows;
    mutable QPointer<QAbstractItemModel> mModel;
    mutable std::vector<QMetaObject::Connection> mWatch;
};

QAccessibleInterface* MakeAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String(TranslatorList::staticMetaObject.className()))
        return nullptr;
    auto* list = qobject_cast<TranslatorList*>(object);
    return list ? new ListAccessible(list) : nullptr;
}

} // namespace

void InstallTranslatorListAccessible()
{
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(MakeAccessible), true);
}
