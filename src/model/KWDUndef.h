// Ends one use of a property table (*.def); see KWDDeclare.h. No include guard:
// included after every use.
#undef KWD_PROP
#undef KWD_READ
#undef KWD_NPROP
#undef KWD_NAMED
