#pragma once
// The messages table of a database and the stop-everyone check.
class Conexion;

// Checks the database of `con` for a stop message (a row of usu_mensajes whose ACCION is 'DETENER_TODOS'):
// when there is one, shows its title and text once and ends the program. A database of its own that has
// no messages table gets it, with its two audit triggers, from the shipped schema, and has no message yet.
// The test looks in the connection's own database only. Failures go to the handler under
// "Comprueba_Mensajes_Detener"; after Ignore the next step runs.
void Comprueba_Mensajes_Detener(Conexion& con);
