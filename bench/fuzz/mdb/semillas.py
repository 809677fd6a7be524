# Writes the seeds of the .mdb fuzz target: no Access file can be made here (mdbtools has no writer),
# so they are built by hand from the format's published layout: page 0 with the Jet header, its
# obfuscated block stored as the RC4 key stream (it reads back as zeros: no page key, no password), and
# page 2 marked as the table definition of the catalogue. mdbtools reads them as far as the catalogue's
# table definition; the fuzzer mutates from there.
#   python3 bench/fuzz/mdb/semillas.py   (from the repository root)
import sys
def rc4(key, n):
    S=list(range(256)); j=0
    for i in range(256):
        j=(j+S[i]+key[i%len(key)])%256; S[i],S[j]=S[j],S[i]
    i=j=0; out=[]
    for _ in range(n):
        i=(i+1)%256; j=(j+S[i])%256; S[i],S[j]=S[j],S[i]; out.append(S[(S[i]+S[j])%256])
    return bytes(out)
def jet(version, ps, pages):
    p0=bytearray(ps)
    p0[0:4]=b'\x00\x01\x00\x00'
    p0[4:19]=b'Standard Jet DB'
    p0[0x14]=version
    ks=rc4(bytes([0xC7,0xDA,0x39,0x6B]),128)
    p0[0x18:0x18+128]=ks
    out=bytes(p0)
    for p in pages:
        out+=p.ljust(ps,b'\0')
    return out
if __name__=='__main__':
    p2=bytes([2])
    open('bench/fuzz/mdb/seeds/cabecera_jet4.mdb','wb').write(jet(1,4096,[b'',p2]))
    open('bench/fuzz/mdb/seeds/cabecera_jet3.mdb','wb').write(jet(0,2048,[b'',p2]))
