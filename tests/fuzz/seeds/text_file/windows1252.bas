' café €
DIM A AS BYTE
