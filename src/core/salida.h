#pragma once
// The program's exit status. An end the user asked for or that follows completed work (Cancel at the
// start, a completed set-up or upgrade, the main window closed) leaves with 0; every other end, a
// refusal or a failure, with 1, so scripts and session managers can tell them apart.

// Marks the coming end as normal (or, with false, as a failure again).
void Pon_Salida_Normal(bool normal = true);
// Ends the program normally: marks the end and calls Fin_Programa.
void Fin_Programa_Normal();
// 0 after a normal end was marked, 1 otherwise.
int Estado_Salida();
