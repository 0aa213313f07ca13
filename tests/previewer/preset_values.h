// The preset numbers the PTZ panel's list model holds, in order.
#pragma once

#include <QAbstractItemModel>
#include <QVariantList>

inline QVariantList presetValues(QObject *presetModel)
{
    auto *model = qobject_cast<QAbstractItemModel *>(presetModel);
    QVariantList list;
    if (!model)
        return list;
    const int role = model->roleNames().key("value");
    for (int i = 0; i < model->rowCount(); ++i)
        list.append(model->data(model->index(i, 0), role).toInt());
    return list;
}
