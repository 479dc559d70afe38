#pragma once

// Declaration forms of the property tables (*.def). Each table row is one of
//   KWD_PROP(type, Name, default, "by-name key")  read and written: Get_Name / Set_Name
//   KWD_READ(type, Name, default)                 filled by the model only: Get_Name
//   KWD_NPROP(Name, "by-name key")                Boolean that may read as Null: QVariant Get_Name / Set_Name(bool)
//   KWD_NAMED(type, "Key", default)               reachable by name only (no typed member)
// An interface header maps these to pure virtual members; the server maps the
// same rows to its storage, file format and by-name access.

#define KWD_DECLARE_PROP(T, N, D, K) \
    virtual T Get_##N() const = 0;   \
    virtual void Set_##N(T value) = 0;
#define KWD_DECLARE_READ(T, N, D) virtual T Get_##N() const = 0;
#define KWD_DECLARE_NPROP(N, K)            \
    virtual QVariant Get_##N() const = 0; \
    virtual void Set_##N(bool value) = 0;
#define KWD_DECLARE_NAMED(T, K, D)
