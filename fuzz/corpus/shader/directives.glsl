// @blend additive
// @cull off
// @zwrite off
// @queue transparent
// @passes 3
// @pass 1 blend alpha
// @keywords _A _B
// @property _Color color 1 0.5 0 1
// @property _MainTex texture white
#ifdef VERTEX
void main() {}
#endif
