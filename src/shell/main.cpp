// The program's entry point.
int main()
{
    return 1;
}
