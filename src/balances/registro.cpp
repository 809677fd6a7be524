void registrarVentanas_balances()
{
}
