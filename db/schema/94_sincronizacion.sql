-- What a machine may take from this database when it synchronises, decided here from the session's real
-- user (the account's name up to '$'), never from what the machine says of itself.
--
-- VELMO_SINC_ALCANCE: the projects the session's user takes to a machine: every project for the
-- application's administrators and the accounts the application did not make (as the project views of
-- VELMO_INSTALA_VISTAS let them see every row), otherwise, while one of the user's dated rows is in force,
-- the projects whose team the user is in ("Denegado" leaves him out of it), each with
-- its chain of parent projects (a project reaches a machine with its whole chain). ADMINISTRADOR is 1 on
-- every row when the session sees every project (and may write every table); one row with ID NULL says it
-- for a database without projects of the user. Its definer is the account that builds the database (the
-- installation account's views are those of the companion's tables, which VELMO_INSTALA_VISTAS keeps).
-- Made again as it stands whenever the schema files run again (a restored database).
CREATE OR REPLACE SQL SECURITY DEFINER VIEW VELMO_SINC_ALCANCE AS
WITH RECURSIVE
  YO (TODO, CODIGO) AS (
    SELECT NOT EXISTS (SELECT 1 FROM VELMO_CUENTAS C
                        WHERE C.CUENTA = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING utf8mb4) COLLATE utf8mb4_bin
                          AND C.ADMINISTRADOR = 0),
           CONVERT(SUBSTRING_INDEX(SUBSTRING_INDEX(USER(), '@', 1), '$', 1) USING utf8mb4) COLLATE utf8mb4_bin),
  CADENA (ID) AS (
    SELECT P.ID FROM USU_PROYECTOS P, YO
     WHERE YO.TODO OR (P.ID IN (SELECT M.ID_PROYECTO FROM VELMO_MIEMBROS M WHERE M.CODIGO = YO.CODIGO)
                       AND EXISTS (SELECT 1 FROM USU_USUARIOS U WHERE BINARY UPPER(TRIM(U.CODIGO)) = BINARY YO.CODIGO
                                      AND CURDATE() BETWEEN U.FECHA_INICIO AND U.FECHA_FIN))
    UNION
    SELECT P.PROYECTO_PADRE FROM USU_PROYECTOS P JOIN CADENA ON P.ID = CADENA.ID
     WHERE P.PROYECTO_PADRE IS NOT NULL AND P.PROYECTO_PADRE <> 0)
SELECT CADENA.ID, YO.TODO AS ADMINISTRADOR FROM YO LEFT JOIN CADENA ON 1 = 1;
