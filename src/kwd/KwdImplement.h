#pragma once

// Implementation forms of the property tables (*.def, see model/KWDDeclare.h):
// each typed member reads or writes its row of the object's TPropertyBag
// `m_props`. The row index is looked up once per member.

#define KWD_IMPLEMENT_GET(T, N)                                          \
    T Get_##N() const override                                           \
    {                                                                    \
        static const int index = m_props.table().indexOf(QStringLiteral(#N)); \
        return m_props.get<T>(index);                                    \
    }
#define KWD_IMPLEMENT_SET(T, N)                                          \
    void Set_##N(T value) override                                       \
    {                                                                    \
        static const int index = m_props.table().indexOf(QStringLiteral(#N)); \
        m_props.setAt(index, QVariant::fromValue(value));                \
    }

#define KWD_IMPLEMENT_PROP(T, N, D, K) KWD_IMPLEMENT_GET(T, N) KWD_IMPLEMENT_SET(T, N)
#define KWD_IMPLEMENT_READ(T, N, D) KWD_IMPLEMENT_GET(T, N)
#define KWD_IMPLEMENT_NPROP(N, K) KWD_IMPLEMENT_GET(QVariant, N) KWD_IMPLEMENT_SET(bool, N)
#define KWD_IMPLEMENT_NAMED(T, K, D)

