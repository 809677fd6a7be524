#include "core/referencia_documento.h"

QString G_Doc_Referencia;
