#pragma once
// The installation's default print settings, loaded afresh by the print service at the start of each job.
#include <QString>

struct ImpresionPredeterminada {
    QString IMP_USUARIO;
    QString IMP_TIPO_LETRA;
    double IMP_TAMAGNO_LETRA = 0;
    int IMP_NEGRITA = 0;
    int IMP_ITALICA = 0;
    int IMP_SUBRAYADA = 0;
    int IMP_ORIENTACION = 0;
    int IMP_BORDE = 0;
    double IMP_MARGEN_SUPERIOR = 0;
    double IMP_MARGEN_INFERIOR = 0;
    double IMP_MARGEN_IZQUIERDO = 0;
    double IMP_MARGEN_DERECHO = 0;
    double IMP_INDENT_DERECHA = 0;
    double IMP_INDENT_IZQUIERDA = 0;
    double IMP_SALIDA_IMPRESORA = 0;
    QString IMP_IMPRESORA;
    int IMP_COLOR = 0;
    int IMP_TIPO_FECHA = 0;
    int IMP_OPCION_FECHA = 0;
    int IMP_PAGINACION = 0;
    int IMP_TIPO_IMPRESION = 0;
    int IMP_BORRADOR = 0;
    int IMP_CONFIDENCIAL = 0;
};

extern ImpresionPredeterminada G_Impresion_Predeterminada;

// Loads the installation's default row of USU_IMPRESION_CONFIGURACION (IMP_USUARIO 0, IMP_PREDETERMINADO 1,
// code 'CONFIG_VELMO') into G_Impresion_Predeterminada. Without that row the record keeps its values and
// nothing is shown. A Null or unconvertible value goes to the handler under
// "Carga_Arr_Impresion_Predeterminada"; after Ignore the fields already copied keep their new values and the
// copy goes on with the next field.
void Carga_Arr_Impresion_Predeterminada();
