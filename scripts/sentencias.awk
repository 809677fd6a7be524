# Picks the statements of VELMO's SQL files by where they run (see esquema::lugarDe): `-v lugar=datos`
# everything but the views, `rutinas` the functions and procedures, `vistas` the views. Each statement is
# printed with its own delimiter, as the command-line client reads it.
BEGIN { d = ";"; buf = "" }
buf == "" && /^[ \t]*[Dd][Ee][Ll][Ii][Mm][Ii][Tt][Ee][Rr][ \t]+/ { d = $2; next }
buf == "" && /^[ \t]*(--|#|\r?$)/ { next }
{
  buf = buf $0 "\n"
  linea = $0
  sub(/[ \t\r]+$/, "", linea)
  if (length(linea) >= length(d) && substr(linea, length(linea) - length(d) + 1) == d) {
    cabeza = toupper(buf)
    gsub(/[ \t\r\n]+/, " ", cabeza)
    sub(/^ /, "", cabeza)
    tipo = "datos"
    if (cabeza ~ /^CREATE (OR REPLACE )?(ALGORITHM ?= ?[A-Z]+ )?(DEFINER ?= ?[^ ]+ )?(SQL SECURITY [A-Z]+ )?(FUNCTION|PROCEDURE) /)
      tipo = "rutinas"
    else if (cabeza ~ /^CREATE (OR REPLACE )?(ALGORITHM ?= ?[A-Z]+ )?(DEFINER ?= ?[^ ]+ )?(SQL SECURITY [A-Z]+ )?VIEW /)
      tipo = "vistas"
    if (tipo == lugar || (lugar == "datos" && tipo == "rutinas"))
      printf "DELIMITER %s\n%s", d, buf
    buf = ""
  }
}
END { print "DELIMITER ;" }
