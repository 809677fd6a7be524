// Linked against one logic library to list, with ldd, the shared libraries its link interface brings.
int main()
{
    return 0;
}
