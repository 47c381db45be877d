// Stands in for a library whose first sources have not landed yet.
